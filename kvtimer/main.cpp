#include "CSchedulerApp.h"

CSchedulerApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
