// Tests above the engine see every type the application registers.
#include "app/Registration.h"
#include "support/EngineFixture.h"

namespace testing_support {

void RegisterTestTypes() { app::RegisterAllTypes(); }

}  // namespace testing_support
