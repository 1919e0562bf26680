/** @file vrx_list_test.cpp The voice receiver list: one receiver per player id, destroyed with
 *  its entry. */
#include <gtest/gtest.h>

#include "voice_fakes.h"
#include "vorlak/net/vrx_list.h"

using nettest::fake_rx;

TEST(vrx_list, one_receiver_per_player_owned_by_its_entry) {
    vorlak::vrx_list l;
    l.set_factory(&fake_rx::make);
    ASSERT_EQ(l.add(0x10010), vorlak::OK);
    ASSERT_EQ(l.add(0x10020), vorlak::OK);
    ASSERT_EQ(l.add(0x10030), vorlak::OK);
    EXPECT_EQ(fake_rx::registry().size(), 3u);
    EXPECT_EQ(l.receiver_of(0x10020), fake_rx::registry().at(0x10020));
    EXPECT_EQ(l.receiver_of(0x10099), nullptr);
    EXPECT_EQ(l.remove(0x10020), 1);
    EXPECT_EQ(fake_rx::registry().count(0x10020), 0u);  // the receiver went with its entry
    EXPECT_EQ(l.current_key(), 0x10030u);
    EXPECT_EQ(l.remove(0x10099), 0);
    EXPECT_EQ(l.count(), 2);
    l.clear();
    EXPECT_TRUE(fake_rx::registry().empty());
}
