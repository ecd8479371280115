#pragma once

#include "pos/key_prompt.h"

// The supervisor-key prompt of the point of sale and the main window. Its purpose comes from the main
// window's flags, tested in this order: closing, price, credit; none set asks for the returns key.
class Tfclavepos : public kelvaro::till::KeyPrompt
{
    Q_OBJECT
public:
    explicit Tfclavepos(QWidget *parent = nullptr);

    void FormCreate();
    void BitBtn1Click() override;
};
