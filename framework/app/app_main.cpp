// The standalone program's entry point.
#include "framework/app/app_host.h"

int main(int argc, char** argv) { return iplug::AppMain(argc, argv); }
