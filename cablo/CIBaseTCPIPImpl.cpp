#include "CIBaseTCPIPImpl.h"

CIBaseTCPIPImpl::CIBaseTCPIPImpl()
    : started(0),
      connected(0),
      socketOpen(0),
      addressAnalysis(1),
      sock(kv::ws::INVALID_SOCKET),
      receiveTimeout(1),
      logLevel(0),
      errorCode(0),
      detailKind(0),
      detailError(0),
      receiving(0) {}
