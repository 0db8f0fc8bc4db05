#pragma once
// The palette and the text styles, handed to the views as two singletons
// (AppColors.blueC8, AppStyles.medium14Style). Values come from the C++ constants.
#include "config/app_colors.h"
#include "config/app_styles.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppColorsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppColors)
    QML_SINGLETON
    Q_PROPERTY(QColor black06 READ black06 CONSTANT)
    Q_PROPERTY(QColor black10 READ black10 CONSTANT)
    Q_PROPERTY(QColor black11 READ black11 CONSTANT)
    Q_PROPERTY(QColor black13 READ black13 CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor red40 READ red40 CONSTANT)
    Q_PROPERTY(QColor green42 READ green42 CONSTANT)
    Q_PROPERTY(QColor grey6F READ grey6F CONSTANT)
    Q_PROPERTY(QColor grey31 READ grey31 CONSTANT)
    Q_PROPERTY(QColor grey3A READ grey3A CONSTANT)
    Q_PROPERTY(QColor grey3E READ grey3E CONSTANT)
    Q_PROPERTY(QColor greyAF READ greyAF CONSTANT)
    Q_PROPERTY(QColor greyAA READ greyAA CONSTANT)
    Q_PROPERTY(QColor greyText5F READ greyText5F CONSTANT)
    Q_PROPERTY(QColor greyTextB5 READ greyTextB5 CONSTANT)
    Q_PROPERTY(QColor greyStroke38 READ greyStroke38 CONSTANT)
    Q_PROPERTY(QColor greyBG23 READ greyBG23 CONSTANT)
    Q_PROPERTY(QColor greyCard1D READ greyCard1D CONSTANT)
    Q_PROPERTY(QColor greyCard26 READ greyCard26 CONSTANT)
    Q_PROPERTY(QColor greyCard28 READ greyCard28 CONSTANT)
    Q_PROPERTY(QColor blueC8 READ blueC8 CONSTANT)
    Q_PROPERTY(QColor blueFF READ blueFF CONSTANT)
    Q_PROPERTY(QColor blueE9 READ blueE9 CONSTANT)
    Q_PROPERTY(QColor blue93 READ blue93 CONSTANT)
    Q_PROPERTY(QColor yellow34 READ yellow34 CONSTANT)
    Q_PROPERTY(QColor orange1C READ orange1C CONSTANT)
public:
    using QObject::QObject;
    QColor black06() const { return AppColors::color(AppColors::black06); }
    QColor black10() const { return AppColors::color(AppColors::black10); }
    QColor black11() const { return AppColors::color(AppColors::black11); }
    QColor black13() const { return AppColors::color(AppColors::black13); }
    QColor white() const { return AppColors::color(AppColors::white); }
    QColor red40() const { return AppColors::color(AppColors::red40); }
    QColor green42() const { return AppColors::color(AppColors::green42); }
    QColor grey6F() const { return AppColors::color(AppColors::grey6F); }
    QColor grey31() const { return AppColors::color(AppColors::grey31); }
    QColor grey3A() const { return AppColors::color(AppColors::grey3A); }
    QColor grey3E() const { return AppColors::color(AppColors::grey3E); }
    QColor greyAF() const { return AppColors::color(AppColors::greyAF); }
    QColor greyAA() const { return AppColors::color(AppColors::greyAA); }
    QColor greyText5F() const { return AppColors::color(AppColors::greyText5F); }
    QColor greyTextB5() const { return AppColors::color(AppColors::greyTextB5); }
    QColor greyStroke38() const { return AppColors::color(AppColors::greyStroke38); }
    QColor greyBG23() const { return AppColors::color(AppColors::greyBG23); }
    QColor greyCard1D() const { return AppColors::color(AppColors::greyCard1D); }
    QColor greyCard26() const { return AppColors::color(AppColors::greyCard26); }
    QColor greyCard28() const { return AppColors::color(AppColors::greyCard28); }
    QColor blueC8() const { return AppColors::color(AppColors::blueC8); }
    QColor blueFF() const { return AppColors::color(AppColors::blueFF); }
    QColor blueE9() const { return AppColors::color(AppColors::blueE9); }
    QColor blue93() const { return AppColors::color(AppColors::blue93); }
    QColor yellow34() const { return AppColors::color(AppColors::yellow34); }
    QColor orange1C() const { return AppColors::color(AppColors::orange1C); }
};

// Every style is white; only the face and the size differ.
class AppStylesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppStyles)
    QML_SINGLETON
    Q_PROPERTY(QFont regular10Style READ regular10Style CONSTANT)
    Q_PROPERTY(QFont regular12Style READ regular12Style CONSTANT)
    Q_PROPERTY(QFont regular14Style READ regular14Style CONSTANT)
    Q_PROPERTY(QFont regular16Style READ regular16Style CONSTANT)
    Q_PROPERTY(QFont regular18Style READ regular18Style CONSTANT)
    Q_PROPERTY(QFont regular20Style READ regular20Style CONSTANT)
    Q_PROPERTY(QFont medium10Style READ medium10Style CONSTANT)
    Q_PROPERTY(QFont medium12Style READ medium12Style CONSTANT)
    Q_PROPERTY(QFont medium14Style READ medium14Style CONSTANT)
    Q_PROPERTY(QFont medium16Style READ medium16Style CONSTANT)
    Q_PROPERTY(QFont medium18Style READ medium18Style CONSTANT)
    Q_PROPERTY(QFont medium20Style READ medium20Style CONSTANT)
    Q_PROPERTY(QFont medium60Style READ medium60Style CONSTANT)
    Q_PROPERTY(QFont bold12Style READ bold12Style CONSTANT)
    Q_PROPERTY(QFont bold14Style READ bold14Style CONSTANT)
    Q_PROPERTY(QFont bold16Style READ bold16Style CONSTANT)
    Q_PROPERTY(QFont bold18Style READ bold18Style CONSTANT)
    Q_PROPERTY(QFont bold20Style READ bold20Style CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
public:
    using QObject::QObject;
    QColor textColor() const { return AppColors::color(AppColors::white); }
    QFont regular10Style() const { return AppStyles::font(AppStyles::regular10Style); }
    QFont regular12Style() const { return AppStyles::font(AppStyles::regular12Style); }
    QFont regular14Style() const { return AppStyles::font(AppStyles::regular14Style); }
    QFont regular16Style() const { return AppStyles::font(AppStyles::regular16Style); }
    QFont regular18Style() const { return AppStyles::font(AppStyles::regular18Style); }
    QFont regular20Style() const { return AppStyles::font(AppStyles::regular20Style); }
    QFont medium10Style() const { return AppStyles::font(AppStyles::medium10Style); }
    QFont medium12Style() const { return AppStyles::font(AppStyles::medium12Style); }
    QFont medium14Style() const { return AppStyles::font(AppStyles::medium14Style); }
    QFont medium16Style() const { return AppStyles::font(AppStyles::medium16Style); }
    QFont medium18Style() const { return AppStyles::font(AppStyles::medium18Style); }
    QFont medium20Style() const { return AppStyles::font(AppStyles::medium20Style); }
    QFont medium60Style() const { return AppStyles::font(AppStyles::medium60Style); }
    QFont bold12Style() const { return AppStyles::font(AppStyles::bold12Style); }
    QFont bold14Style() const { return AppStyles::font(AppStyles::bold14Style); }
    QFont bold16Style() const { return AppStyles::font(AppStyles::bold16Style); }
    QFont bold18Style() const { return AppStyles::font(AppStyles::bold18Style); }
    QFont bold20Style() const { return AppStyles::font(AppStyles::bold20Style); }
};
