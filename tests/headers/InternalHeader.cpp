// Must not build: the Qt part's own headers are not on its users' include path.
#include "qt/QtSupport.h"
