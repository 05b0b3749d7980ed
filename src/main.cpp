#include "platform/app.h"
#include "shell/behaviours.h"

int main(int argc, char** argv) { return lesson::runApplication(argc, argv, lesson::lessonBehaviours()); }
