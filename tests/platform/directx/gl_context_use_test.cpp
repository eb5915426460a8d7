// UseContext, which every GL call of a device goes behind: a context that
// can lose being current (a window's) is asked each time; one that only
// its own calls change (EGL without a window) is trusted, since asking EGL
// costs a system call per call of the device.

#include <gtest/gtest.h>

#include <string>

#include "platform/opengl/context.h"

namespace {

class CountingContext final : public opengl::Context {
 public:
  explicit CountingContext(bool staysCurrent) : staysCurrent_(staysCurrent) {}
  bool MakeCurrent() override {
    ++madeCurrent;
    current = true;
    return true;
  }
  bool MakeCurrentOn(SDL_Window*) override { return false; }
  bool IsCurrent() const override {
    ++asked;
    return current;
  }
  bool StaysCurrent() const override { return staysCurrent_; }
  std::string Renderer() const override { return "counting"; }

  bool current = false;
  int madeCurrent = 0;
  mutable int asked = 0;

 private:
  bool staysCurrent_;
};

class GlContextUse : public ::testing::Test {
 protected:
  // Leaves no stale context for whatever runs next on this thread.
  ~GlContextUse() override { opengl::ForgetCurrentContext(); }
};

TEST_F(GlContextUse, AContextThatStaysCurrentIsNotAskedAgain) {
  CountingContext context(true);
  for (int call = 0; call < 3; ++call) ASSERT_TRUE(opengl::UseContext(context));
  EXPECT_EQ(context.madeCurrent, 1);
  EXPECT_EQ(context.asked, 0);
}

TEST_F(GlContextUse, AContextThatCanLoseItIsAskedEachTimeAndMadeCurrentAgain) {
  CountingContext context(false);
  ASSERT_TRUE(opengl::UseContext(context));
  ASSERT_TRUE(opengl::UseContext(context));
  EXPECT_EQ(context.madeCurrent, 1);
  EXPECT_EQ(context.asked, 1);
  context.current = false;  // its window went
  ASSERT_TRUE(opengl::UseContext(context));
  EXPECT_EQ(context.madeCurrent, 2);
}

TEST_F(GlContextUse, SwitchingBetweenContextsMakesEachCurrentAgain) {
  CountingContext first(true);
  CountingContext second(true);
  ASSERT_TRUE(opengl::UseContext(first));
  ASSERT_TRUE(opengl::UseContext(second));
  first.current = second.current = false;
  ASSERT_TRUE(opengl::UseContext(first));
  EXPECT_EQ(first.madeCurrent, 2);
  EXPECT_EQ(second.madeCurrent, 1);
}

}  // namespace
