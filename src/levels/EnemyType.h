#pragma once
/// The three kinds of pooled wave enemy.

namespace fps {

enum class EnemyType : int { A = 0, B = 1, C = 2 };

}  // namespace fps
