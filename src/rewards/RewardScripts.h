#pragma once
// Registers the reward scripts: the prize wheel, its pointer, the free-spin timer, the beating
// label and the reward panels of rewarded adverts.

namespace platform {
class TypeRegistry;
}

void registerRewardScripts(platform::TypeRegistry& registry);
