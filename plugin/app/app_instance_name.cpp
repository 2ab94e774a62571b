// The standalone program's name for its single-instance lock and the window a second start
// brings to the front: the editor window's title; and where its manual is.
#include "engine/product.h"
#include "framework/app/app_host.h"

const char* AppInstanceName() { return zib::ProductName; }

const char* AppManualUrl() { return zib::MakerManualUrl; }
