// Compiles expressions. What is made of constants alone becomes a constant.
#pragma once

#include "sample/compiler/program.h"

operand CompileExpression(program& code);

// An expression of any type as 0 or 1: zero, the zero vector, an empty text, the world and null are false.
operand CompileCondition(program& code);

// The sign is that of an arithmetic operator or a comparison.
operand ApplyOperator(program& code, std::string_view sign, const operand& left, const operand& right);
