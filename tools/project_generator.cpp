#include "project_generator.h"

namespace vantrelle::tools {

nlohmann::json generate_project_state(const GeneratorOptions&) { return nlohmann::json::object(); }

}  // namespace vantrelle::tools
