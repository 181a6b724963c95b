// A base folder of a test's own, removed with its owner.

#include "tests/support/test_folder.h"
