#include "CCommHttp.h"

int CCommHttp::s_nCancel = 0;

CCommHttp::CCommHttp() { s_nCancel = 0; }

CCommHttp::~CCommHttp() = default;

int CCommHttp::OnPointChk(int /*stage*/) { return s_nCancel != 0 ? TRUE : FALSE; }
