// Window messages of the fetch operations. Cablo sends each operation's
// progress message; before each request of an operation with several
// requests the operation itself sends the step message, whose id is one less.
#pragma once
#include "WinTypes.h"

enum : UINT {
  UM_VERSION_PROGRESS = 1035,
  UM_DOWNLOAD_PROGRESS = 1036,
  UM_PINPOINT_STEP = 1037,
  UM_PINPOINT_PROGRESS = 1038,
  UM_TYPHOON_STEP = 1039,
  UM_TYPHOON_PROGRESS = 1040,
  UM_SHISU_STEP = 1041,
  UM_SHISU_PROGRESS = 1042,
  UM_WEATHER_STEP = 1043,
  UM_WEATHER_PROGRESS = 1044,
  UM_WARNING_STEP = 1045,
  UM_WARNING_PROGRESS = 1046,
  UM_KAFUN_STEP = 1047,
  UM_KAFUN_PROGRESS = 1048,
  UM_ANIME_STEP = 1049,
  UM_ANIME_PROGRESS = 1050,
  UM_CYOUIPIC_STEP = 1051,
  UM_CYOUIPIC_PROGRESS = 1052,
  UM_SPAS_STEP = 1053,
  UM_SPAS_PROGRESS = 1054,
  UM_HTTP_PROGRESS = 1747,
  UM_SMTP_PROGRESS = 1749,
};
