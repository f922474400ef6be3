// The host's backends, installed once before the engine starts.
#include "engine/Backends.h"

namespace engine {

namespace {
Backends g_backends;
}  // namespace

void setBackends(const Backends& backends) {
  g_backends = backends;
}

const Backends& backends() {
  return g_backends;
}

}  // namespace engine
