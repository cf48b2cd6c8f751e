// Entry point of the torqway executable.
#include "platform/app/App.h"

int main(int argc, char** argv) { return tw::RunApp(argc, argv); }
