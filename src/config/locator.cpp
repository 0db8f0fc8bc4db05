#include "config/di.h"

Locator &locator()
{
    static Locator instance;
    return instance;
}
