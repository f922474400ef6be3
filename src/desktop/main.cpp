// vornix: the desktop executable. Checks the command line and any replay before anything runs
// (status 2 on a mistake), then hands over to the host.
#include <cstdio>
#include <string>
#include <vector>

#include "app/SceneRegistry.h"
#include "desktop/Host.h"
#include "desktop/Options.h"
#include "desktop/ReplayFile.h"
#include "desktop/SceneFactories.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  desktop::HostOptions options;
  std::string message;
  switch (desktop::parseOptions(args, options, message)) {
    case desktop::ParseOutcome::kExitSuccess:
      std::fputs(message.c_str(), stdout);
      return 0;
    case desktop::ParseOutcome::kUsageError:
      std::fprintf(stderr, "vornix: %s\n", message.c_str());
      return 2;
    case desktop::ParseOutcome::kRun:
      break;
  }

  // The host registers the screens again at start-up; here they answer --scene before any
  // window opens.
  desktop::registerGameScenes();
  if (!hasSceneFactory(options.scene)) {
    std::string known;
    for (const auto& n : sceneFactoryNames()) known += (known.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "vornix: no screen named '%s' (known: %s)\n", options.scene.c_str(),
                 known.c_str());
    return 2;
  }

  std::vector<desktop::InputEvent> replay;
  if (!options.replayFile.empty()) {
    desktop::ReplayParse parsed = desktop::loadReplayFile(options.replayFile);
    if (!parsed.ok()) {
      std::fprintf(stderr, "vornix: malformed replay: %s\n", parsed.error.c_str());
      return 2;
    }
    replay = std::move(parsed.events);
  }

  desktop::Host host(options, std::move(replay));
  return host.run();
}
