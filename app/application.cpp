#include "app/application.h"

#include <cstdio>

namespace app {

int run(int, char**) {
    std::puts("superhero");
    return 0;
}

}  // namespace app
