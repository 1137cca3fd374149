#pragma once
/// The kinds of pooled effects. A pool plays one kind; controls name the kind
/// they make heard (ButtonSound).

namespace fps {

enum class AudioLibrary : int { ButtonClick = 0 };

}  // namespace fps
