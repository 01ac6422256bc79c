// Built with the program: the Qt part's public header is found by its folder.
#include "qt/QtToolkit.h"
