#pragma once

namespace kelvaro::platform {

// Injected into the page before any of its own script runs. It defines the one
// object the interface talks to, `window.__kelvaro`:
//   invoke(command, args) -> Promise of the JSON result; rejects with the text
//   listen(event, handler) -> Promise of an unlisten function
// Commands travel as JSON text through the "kelvaro" message handler, whose
// reply settles each promise; events arrive through __dispatch with the payload
// as JSON text.
inline constexpr const char* kBridgeScript = R"JS((function () {
  'use strict';
  if (window.__kelvaro) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.kelvaro;
  var subscriptions = new Map();

  function invoke(command, args) {
    if (!channel) return Promise.reject('the host bridge is not available');
    var message;
    try {
      message = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject('arguments cannot be sent: ' + (e && e.message));
    }
    return channel.postMessage(message).then(
      function (resultText) { return JSON.parse(resultText); },
      function (error) {
        throw error && typeof error.message === 'string' ? error.message : String(error);
      });
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('handler must be a function');
    var name = String(event);
    var subscription = { handler: handler };
    var set = subscriptions.get(name);
    if (!set) { set = new Set(); subscriptions.set(name, set); }
    set.add(subscription);
    return Promise.resolve(function unlisten() { set.delete(subscription); });
  }

  function dispatch(name, payloadText) {
    var set = subscriptions.get(name);
    if (!set) return;
    Array.from(set).forEach(function (subscription) {
      try {
        subscription.handler({ event: name, payload: JSON.parse(payloadText) });
      } catch (e) {
        console.error('event handler for ' + name + ' failed', e);
      }
    });
  }

  Object.defineProperty(window, '__kelvaro', {
    value: Object.freeze({ invoke: invoke, listen: listen, __dispatch: dispatch }),
    writable: false, configurable: false, enumerable: false
  });
})();
)JS";

}  // namespace kelvaro::platform
