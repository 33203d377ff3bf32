#include "ProteusFixture.h"

namespace tonarch {
namespace {

class CountingListener : public ProteusEvents {
public:
    void OnModuleDataChanged() override { ++dataChanged; }
    void OnSysExSent(const std::uint8_t*, std::size_t) override { ++sysExSent; }
    int dataChanged = 0;
    int sysExSent = 0;
};

TEST_F(ProteusTest, NestedTransactionsTellTheListenersOnceWhenTheOutermostCloses) {
    CountingListener listener;
    proteus->AddListener(&listener);
    {
        ProteusTransaction outer(*proteus);
        {
            ProteusTransaction inner(*proteus);
            proteus->Link().MarkChangesPending();
        }
        EXPECT_EQ(listener.dataChanged, 0);
    }
    EXPECT_EQ(listener.dataChanged, 1);
    { ProteusTransaction unchanged(*proteus); }
    EXPECT_EQ(listener.dataChanged, 1);
    {
        // A change left from before the transaction does not count.
        proteus->Link().MarkChangesPending();
        ProteusTransaction fresh(*proteus);
    }
    EXPECT_EQ(listener.dataChanged, 1);
    // The one close after changes asked the module for its setup again.
    EXPECT_EQ(listener.sysExSent, 1);

    const Bytes message = ParameterRequestBytes(1);
    proteus->Send(message.data(), message.size());
    EXPECT_EQ(listener.sysExSent, 2);
    proteus->RemoveListener(&listener);
}

}  // namespace
}  // namespace tonarch
