/*
 * Copies one camera distance record into another, field by field.
 */
#include "creature/CamStats.h"

void CamStats::Copy(const CamStats& cm) {
  distance = cm.distance;
  height = cm.height;
  distanceMin = cm.distanceMin;
  distanceMax = cm.distanceMax;
}
