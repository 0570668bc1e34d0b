// Groups in a level script: written as the group followed by its members, read back by
// counting; a script cut short or edited by hand must not hand one group's objects to another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_object.h"
#include "editor/saved_groups.h"

namespace {

// Owns the test's objects and keeps them in the order they were added, so that a list of pointers
// can be written as a string of positions.
class Objects {
  public:
    // A count of 0 or more is stored under kMembersValue, as a saved group carries it; the default
    // -1 adds an object with no count.
    GameObject* Add(const std::string& name, i32 members = -1) {
        m_owned.push_back(std::make_unique<GameObject>(name));
        GameObject* object = m_owned.back().get();
        if (members >= 0) {
            object->parameters.AddInt(saved_groups::kMembersValue, members);
        }
        m_list.push_back(object);
        return object;
    }
    const std::vector<GameObject*>& List() const { return m_list; }
    // Each object becomes its position in List(), and the digits are joined, so "12" names the
    // second and third objects added; an object that is not in the list adds nothing.
    std::string Names(const std::vector<GameObject*>& objects) const {
        std::string text;
        for (const GameObject* object : objects) {
            for (std::size_t i = 0; i < m_list.size(); ++i) {
                if (m_list[i] == object) {
                    text += std::to_string(i);
                }
            }
        }
        return text;
    }

  private:
    std::vector<std::unique_ptr<GameObject>> m_owned;
    std::vector<GameObject*> m_list;
};

TEST(SavedGroups, EachGroupIsWrittenWithItsMemberCountAndItsMembersRightAfterIt) {
    Objects objects;
    GameObject* a = objects.Add("BuildingBlock");
    GameObject* group = objects.Add("Group");
    GameObject* b = objects.Add("BuildingBlock");
    GameObject* loose = objects.Add("Robot");
    for (GameObject* member : {a, b}) {
        member->parentObject = group;
        group->childObjects.push_back(member);
    }
    const std::vector<GameObject*> order = saved_groups::SaveOrder(objects.List());
    // The group at position 1 comes first, then its members a (0) and b (2), then the loose robot
    // (3).
    EXPECT_EQ(objects.Names(order), "1023");
    EXPECT_EQ(loose->parentObject, nullptr);
    // Read back in that order, the same membership.
    Objects loaded;
    // Only a group carries a count; every other object is added with -1, so the loaded list
    // carries counts just as the written script would.
    for (GameObject* object : order) {
        i32 count = -1;
        if (object->name == "Group") {
            object->parameters.BeginRead();
            object->parameters.ReadInt(count);
        }
        loaded.Add(object->name, count);
    }
    // The one group takes the two objects that follow it, and the robot at position 3 stays
    // unparented.
    EXPECT_EQ(saved_groups::Relink(loaded.List()), 1u);
    EXPECT_EQ(loaded.Names(loaded.List()[0]->childObjects), "12");
    EXPECT_EQ(loaded.List()[3]->parentObject, nullptr);
}

TEST(SavedGroups, ACountTakesOnlyTheObjectsThatFollowUpToTheNextGroup) {
    struct Case {
        const char* what;
        std::vector<i32> counts; // -1: an ordinary object; otherwise a group of that count
        std::vector<std::string> members;
        u32 groups;
    };
    // In "a count past the next group", group 0 asks for 3 but stops at group 2 with only object
    // 1. In "a group of groups", group 0 takes nothing, so only group 1 is counted.
    const Case cases[] = {
        {"two groups", {2, -1, -1, 1, -1}, {"12", "4"}, 2},
        {"a count past the end", {5, -1, -1}, {"12"}, 1},
        {"a count past the next group", {3, -1, 1, -1}, {"1", "3"}, 2},
        {"no count", {0, -1}, {""}, 0},
        {"a group of groups", {1, 1, -1}, {"", "2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Objects objects;
        std::vector<GameObject*> groups;
        for (const i32 count : c.counts) {
            if (count < 0) {
                objects.Add("BuildingBlock");
            } else {
                groups.push_back(objects.Add("Group", count));
            }
        }
        EXPECT_EQ(saved_groups::Relink(objects.List()), c.groups);
        // Stops this case before c.members is indexed past its end.
        ASSERT_EQ(groups.size(), c.members.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(objects.Names(groups[i]->childObjects), c.members[i]) << "group " << i;
        }
    }
}

} // namespace
