#pragma once
// A screen header that reaches into the app: the include check must name it.
#include "app/qzMain.h"
