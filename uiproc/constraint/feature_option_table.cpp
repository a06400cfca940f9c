#include "uiproc/constraint/feature_option_table.h"

// The cover items' lists depend on the model and are set at load.
Cst_FeatureOptionRow Cst_FeatureOptionTable[] = {
    {"FrontCover_op", nullptr},
    {"BackCover_op", nullptr},
    {"", nullptr},
};
