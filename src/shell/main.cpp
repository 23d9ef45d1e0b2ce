// The desktop program: one application object, its start-up, then the event
// loop until Exit.
#include "shell/CVelmoraApp.hpp"

int main(int argc, char** argv) {
    velmora::shell::CVelmoraApp app(argc, argv);
    if (!app.initInstance()) return 1;
    return app.exec();
}
