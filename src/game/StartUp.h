// The services and tables every run starts before the first scene, in their fixed order.
#pragma once

namespace qv {

/// Audio, the bonus service, the tables, the effects and the language tables.
void RunStartUpSteps();

}  // namespace qv
