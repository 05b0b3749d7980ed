#include "platform/app.h"

int main(int argc, char** argv) { return lesson::runApplication(argc, argv); }
