#pragma once
// Registers the advertising scripts: the ad manager and the rewarded-advert requester.

namespace platform {
class TypeRegistry;
}

void registerAdScripts(platform::TypeRegistry& registry);
