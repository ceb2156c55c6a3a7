// The audio menu's percentages and the mixer's volumes, both ways.
#include <gtest/gtest.h>

#include "game/ui/audio_menu.h"

namespace {

TEST(AudioVolume, PercentagesRoundUpToVolumesAndVolumesDownToPercentages)
{
    const struct {
        int percent, volume;
    } to_volume[] = {{0, 0}, {1, 2}, {50, 64}, {99, 127}, {100, 128}};
    for (const auto& c : to_volume) EXPECT_EQ(qir_tuln::game::volume_for_percent(c.percent), c.volume) << c.percent;

    // A stored 1 shows as 0 % and is lost on Apply.
    const struct {
        int volume, percent;
    } to_percent[] = {{0, 0}, {1, 0}, {64, 50}, {65, 50}, {127, 99}, {128, 100}};
    for (const auto& c : to_percent) EXPECT_EQ(qir_tuln::game::percent_for_volume(c.volume), c.percent) << c.volume;
}

} // namespace
