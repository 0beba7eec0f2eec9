#include "components/DriveTool.h"
DriveTool& DriveTool::Instance() { static DriveTool t; return t; }
