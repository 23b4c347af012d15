# Recipe: GoogleTest and GoogleMock, static, for the windows port's tests (scripts/build-deps).
SOURCE=googletest DEV=libgtest-dev TARGETS="windows"
build() {
  cmake_build -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_build_tests=OFF -Dgtest_build_samples=OFF
}
