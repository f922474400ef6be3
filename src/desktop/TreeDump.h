// The running scene's node tree as JSON (--dump-tree): per node its class, image, tag, z,
// position, anchor, scale, rotation, visibility, opacity, label text, enabled flags and children.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace desktop {

nlohmann::json dumpNodeTree(const engine::Node* node);
// The running scene's tree, or null when nothing runs.
nlohmann::json dumpRunningSceneTree();

}  // namespace desktop
