#pragma once
// An ad provider whose ads end when the test says so; it counts what was asked of it.
#include <string_view>

#include "engine/services/ad_provider.h"

namespace test {

class Test_Ad_Provider : public engine::Ad_Provider {
  public:
    int Interstitials = 0;
    int Rewarded = 0;
    void Show_Interstitial(std::string_view) override { ++Interstitials; }
    void Show_Rewarded_Video(std::string_view) override { ++Rewarded; }
    using engine::Ad_Provider::Report_Interstitial_Ended;
    using engine::Ad_Provider::Report_Rewarded_Ended;
};

}  // namespace test
