/*
 * Defines the shared game state; GameFileLoaded starts false, so nothing is rewritten before a
 * read.
 */
#include "gamestate.h"

QString GameFileName;
bool GameFileLoaded = false;
TGameFileNames GameFileNames;
QString LayoutFileName;
QString Prog1FileName;
QString Prog2FileName;
QString DipLabels[kDipCount];
uint32_t MeterReadings[kMeterCount];
