#include "oebps/KindleNcxCreator.h"

std::vector<folvara::oebps::NavPoint> CKindleNcxCreator::Navigation(const folvara::model::DocumentFacts&) const
{
    return FileNavigation();
}
