#pragma once
// Registers the advertising and analytics scripts: the ad manager, the rewarded-advert requester
// and the analytics start-up.

namespace platform {
class TypeRegistry;
}

void registerAdScripts(platform::TypeRegistry& registry);
