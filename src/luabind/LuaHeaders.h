// The one place that includes the Lua C API, so the include path is decided once.
#pragma once

#include <luajit-2.1/lua.hpp>
