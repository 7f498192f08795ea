// Drawings made with the pointer on the software board widget.
#include "renderer/BoardWidgetTests.h"

namespace boardwidget {

INSTANTIATE_TEST_SUITE_P(SoftwareBoard, BoardWidgetTest, ::testing::Values(e_TBoard::Software),
                         [](const ::testing::TestParamInfo<e_TBoard>&) { return std::string("Software"); });

} // namespace boardwidget
