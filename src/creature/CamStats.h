#pragma once
// The distances of an orbit camera (MouseOrbitImproved), stored with it in the scene. Metres.

#include "platform/core/TypeRegistry.h"

struct CamStats {
  float distance = 5;       // current distance from the target
  float height = 2;         // height of the camera above the target, before the pitch
  float distanceMin = 6;    // the zoom's nearest distance
  float distanceMax = 6.5f; // the zoom's farthest distance

  // Takes every value of another record.
  void Copy(const CamStats& cm);

  static void describeFields(platform::FieldList<CamStats>& f) {
    f.field("distance", &CamStats::distance)
        .field("height", &CamStats::height)
        .field("distanceMin", &CamStats::distanceMin)
        .field("distanceMax", &CamStats::distanceMax);
  }
};
