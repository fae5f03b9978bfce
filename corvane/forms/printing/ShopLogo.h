#pragma once
// The picture at the head of every printed graph page: black on white,
// 476 x 145 pixels, drawn once into an off-screen image.

class CImageDC;

class CShopLogo
{
public:
    static constexpr int kWidth = 476;
    static constexpr int kHeight = 145;

    // The picture (kept for the program's life; main thread only).
    static CImageDC& Get();
};
