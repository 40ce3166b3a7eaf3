/*
 * Renders one logged value, its flag choosing between number and text.
 */
#include "standin/Argument.h"

namespace standin {

void Argument::AppendTo(std::string& line) const {
    if (m_bNumber) {
        line += std::to_string(m_n);
        return;
    }
    if (m_psz != nullptr)
        line += m_psz;
}

} // namespace standin
