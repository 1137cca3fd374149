#pragma once
/// Which mesh an object shows: a procedural description (see MeshDesc). The
/// MeshRenderer on the same object draws it.

#include "platform/engine/Component.h"
#include "platform/render/MeshDesc.h"

namespace fps {

class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshDesc desc) : mesh(std::move(desc)) {}

    MeshDesc mesh;
};

}  // namespace fps
