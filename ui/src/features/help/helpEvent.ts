/** Window event that opens or closes the help guide. */
export const TOGGLE_HELP_EVENT = 'toggle-help';
