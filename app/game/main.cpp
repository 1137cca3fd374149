#include "platform/engine/Debug.h"

int main() {
    fps::Debug::Log("Frontline");
    return 0;
}
