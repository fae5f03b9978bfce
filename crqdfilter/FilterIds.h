#pragma once
// Effect ids (also the ids of the property page's radio buttons), the page's
// other control ids, and the filter's registration data.

constexpr int IDC_EMBOSS = 1002;
constexpr int IDC_GREY = 1003;
constexpr int IDC_BLUR = 1004;
constexpr int IDC_POSTERIZE = 1005;
constexpr int IDC_XOR = 1006;
constexpr int IDC_DARKEN = 1007;
constexpr int IDC_BLUE = 1008;
constexpr int IDC_GREEN = 1009;
constexpr int IDC_RED = 1010;
constexpr int IDC_WHITEBALANCE = 1011;
constexpr int IDC_NONE = 1012;
constexpr int IDC_WBRED = 1013;
constexpr int IDC_WBGREEN = 1014;
constexpr int IDC_WBBLUE = 1015;

constexpr int IDD_EZrgb24PROP = 101;
constexpr int IDS_TITLE = 1015;

constexpr int kDefaultEffect = IDC_RED;

// The profile section and keys of the white-balance references.
constexpr const char* kProfileSection = "CRQDFilter";
constexpr const char* kProfileRed = "WBRed";
constexpr const char* kProfileGreen = "WBGreen";
constexpr const char* kProfileBlue = "WBBlue";
constexpr int kDefaultRedReference = 255;
constexpr int kDefaultGreenReference = 255;
constexpr int kDefaultBlueReference = 300;

// Registration data. The element factory name is what the capture graph asks
// GStreamer for; the class ids stay as the filter's identity and are shown as
// element metadata.
constexpr const char* kFilterFactoryName = "crqdfilter";
constexpr const char* kFilterName = "Image Effects (Corvane QD Filter)";
constexpr const char* kFilterTemplateName = "Image Effects";
constexpr const char* CLSID_EZrgb24 = "{7FFE1B26-2D44-4BC2-9DDE-80C2D26B155C}";
constexpr const char* CLSID_EZrgb24PropertyPage = "{C6A97212-37A5-4BC0-8930-DB6C04F651FB}";
constexpr const char* kPropertyPageName = "Special Effects";
