// Tests that call the installer's code in their own process take their product as the installer
// does: the resources of a product's setup.exe (PRODUCT_MODULE_FILE) become the module's, and
// the record is read from them before the first test.
#include <gtest/gtest.h>

#include <string>

#include "core/product_record.h"
#include "kernel/module_file.h"

namespace {

class ProductModule : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(winsim::kernel::load_module_file(PRODUCT_MODULE_FILE, error)) << error;
        ASSERT_TRUE(LoadProductRecord()) << PRODUCT_MODULE_FILE << ": the record or a resource it lists is damaged";
    }
};

[[maybe_unused]] ::testing::Environment* const product_module = ::testing::AddGlobalTestEnvironment(new ProductModule);

}  // namespace
