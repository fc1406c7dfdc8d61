// Frame-name grouping of MD2 models.
#include "resources/Md2Model.h"

#include <cctype>

// Names are split into group and number, and GroupMd2Frames walks them in file order, closing an
// animation whenever the group changes.
void SplitMd2FrameName(const std::string& name, std::string& group, int& number) {
    group = name;
    number = 0;
    const size_t len = name.size();
    const size_t first = len >= 2 ? len - 2 : 0;
    for (size_t i = first; i < len; ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i]))) {
            for (size_t j = i; j < len && std::isdigit(static_cast<unsigned char>(name[j])); ++j)
                number = number * 10 + (name[j] - '0');
            group = name.substr(0, i);
            return;
        }
    }
}

std::vector<Md2Anim> GroupMd2Frames(const std::vector<std::string>& frameNames) {
    std::vector<Md2Anim> anims;
    std::string current;
    int start = 0;
    const int count = static_cast<int>(frameNames.size());
    for (int i = 0; i < count; ++i) {
        std::string group;
        int number = 0;
        SplitMd2FrameName(frameNames[static_cast<size_t>(i)], group, number);
        // For stand01, stand02, run01, run02 this gives stand 0 to 2 at index 2, then run 2 to 3
        // at index 3.
        if (group != current || i == count - 1) {
            // An empty current group means no animation is open yet, as on the first frame.
            if (!current.empty()) anims.push_back({current, start, i});
            // A group opening at index 5 with number 1 starts at 5; with number 0 it starts at 4.
            start = i + number - 1;
        }
        current = group;
    }
    return anims;
}
