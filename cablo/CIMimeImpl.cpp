#include "CIMimeImpl.h"

void CIMimeImpl::FreeDecoded() {
  body.clear();
  body.shrink_to_fit();
  haveBody = false;
  headerBlock.clear();
  headerBlock.shrink_to_fit();
  haveHeader = false;
  decodedParts.clear();
  carry.clear();
  multipart = 0;
  partMarker.clear();
}
