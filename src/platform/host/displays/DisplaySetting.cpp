/*
 * Defines the SCFVIEW_ASPECT row, whose words must keep the order of enum Aspect.
 */
#include "platform/host/displays/DisplaySetting.h"

namespace host {
namespace {

constexpr const char* kAspects[] = {"4:3", "square"};

}  // namespace

const SettingRow kAspectSetting = {
    .name = "SCFVIEW_ASPECT", .kind = SettingKind::Word, .words = kAspects, .fallback = "4:3"};

}  // namespace host
