#pragma once
// The widget gallery: every design-system widget in each of its states, on
// one scrollable page. Used by the gallery program and its screenshot test.

class QWidget;

QWidget* buildGallery();
