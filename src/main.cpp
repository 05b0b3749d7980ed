#include <cstdlib>

#include "driver/app.h"
#include "shell/behaviours.h"

int main(int argc, char** argv) {
    // With no session bus announced, libdbus (which SDL's video layer asks for
    // screen-saver and input-method services) would try to start one by running
    // `dbus-launch` along PATH. The lesson starts no other program: without a
    // bus address those services are simply absent. A bus that is announced is used.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return lesson::runApplication(argc, argv, lesson::lessonBehaviours());
}
