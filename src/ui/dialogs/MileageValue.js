.pragma library

// The mileage texts of the case and mileage-report dialogs.

const kLowest = -2147483648
const kHighest = 2147483647

// The case's whole number: `numberError` (the "a number" validator's answer) or, for a text that
// reads as a number but is not finite or lies outside the 32-bit range once rounded, `refusal`;
// "" when it is fine.
function check(text, numberError, refusal) {
    const error = checkReal(text, numberError, refusal)
    if (error)
        return error
    const value = Math.round(Number(String(text).trim()))
    return value < kLowest || value > kHighest ? refusal : ""
}

// A report's reading is a real number of any size: only a text too large to be finite (1e999)
// is refused besides what the validator refuses.
function checkReal(text, numberError, refusal) {
    if (numberError)
        return numberError
    return isFinite(Number(String(text).trim())) ? "" : refusal
}

// The whole number a case hands over: the nearest one.
function whole(text) {
    return Math.round(Number(String(text).trim()))
}

// A reading in its shortest decimal form, a whole number with ".0" (15000.0).
function shortest(value) {
    const text = String(value)
    return /^-?\d+$/.test(text) ? text + ".0" : text
}
